# Level descriptions and their expansion into zone objects; no game components, so the
# content tests and tools link it alone.
add_library(game_level_content
  ${CMAKE_CURRENT_LIST_DIR}/JsonReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelDescription.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleHandling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelZoneGenerator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrackTerrain.cpp
)
target_link_libraries(game_level_content PUBLIC platform_runtime nlohmann_json::nlohmann_json Threads::Threads)
