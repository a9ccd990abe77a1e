#pragma once

#include <vector>

#include "SpriteCatalog.h"

namespace tools::sprites {

// The art of the made-up products the simulated ad network advertises (under ads/): for each,
// a 320x50 banner, a 300x250 medium rectangle and the picture of a full-screen ad. No words:
// headlines and buttons come from data/settings/ad_creatives.json. The banners leave their
// middle calm for the headline and their right end for the button; a medium rectangle keeps
// its lower 90 rows a plain band in the creative's background colour for the words.
std::vector<SpriteRecipe> adRecipes();

}  // namespace tools::sprites
