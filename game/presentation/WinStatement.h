#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Schema.h"

namespace game {

// The lines a won level may cheer with; kept in the scene beside the win panel.
class WinStatement : public platform::Component {
public:
    std::vector<std::string> LevelWinStatements;

    static void describe(platform::Schema<WinStatement>& s) {
        s.field("LevelWinStatements", &WinStatement::LevelWinStatements);
    }
};

}  // namespace game
