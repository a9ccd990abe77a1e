#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas.h"

namespace tools::sprites {

// One sprite: its asset name (the path under data/sprites without ".png"), size and drawing.
struct SpriteRecipe {
    std::string name;
    int width = 0;
    int height = 0;
    std::function<void(Canvas&)> draw;
    // Meant to fill its image to the edges (the ads' art); everything else keeps clear of them.
    bool fullBleed = false;
};

// Every sprite the interface names, drawn from shapes alone so that the art is reproducible.
class SpriteCatalog {
public:
    static const std::vector<SpriteRecipe>& recipes();
    // Null for a name the catalogue does not draw.
    static const SpriteRecipe* find(std::string_view name);
    static Canvas render(const SpriteRecipe& recipe);
};

}  // namespace tools::sprites
