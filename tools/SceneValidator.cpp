// Loads every scene file it is given (files, or folders of *.json) through the same loader the
// game uses, and prints each issue with file, object path and field. Exit code 1 on any issue.
// Beyond what the loader checks, every button, toggle and slider must be a hit target a finger
// can find: at least kMinTarget reference pixels each way on a 1280x720 screen; and every
// animation file a scene names must be there and read as a clip or a controller.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/registry.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/runtime/SceneFile.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSettings.h"

namespace fs = std::filesystem;

namespace {

constexpr float kMinTarget = 48.0f;

// Templates are measured as placed on their own, at the screen's one pixel per unit.
void checkHitTargets(const fs::path& file, const platform::SceneObject& root,
                     std::vector<platform::SceneIssue>& issues) {
    root.visit([&](const platform::SceneObject& o) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
            if (!dynamic_cast<const platform::ui::Selectable*>(&o.component(i))) continue;
            const glm::vec2 size = platform::ui::RectTransform::placementOf(o).screenRect().size();
            if (size.x + 0.01f >= kMinTarget && size.y + 0.01f >= kMinTarget) break;
            char text[128];
            std::snprintf(text, sizeof text,
                          "hit target %.0fx%.0f at 1280x720, smaller than %.0fx%.0f", size.x,
                          size.y, kMinTarget, kMinTarget);
            issues.push_back(
                {file.string(), o.path(), std::string(o.component(i).typeName()), text});
            break;
        }
        return true;
    });
}

// The game reads animation files when they are first played; here every one a scene names is read.
void checkAnimationFiles(const fs::path& file, const platform::SceneObject& root,
                         std::vector<platform::SceneIssue>& issues) {
    const fs::path dataRoot = file.parent_path().parent_path();
    root.visit([&](const platform::SceneObject& o) {
        for (size_t i = 0; i < o.componentCount(); ++i) {
            const platform::Component& c = o.component(i);
            std::string problem;
            if (auto* a = dynamic_cast<const platform::Animator*>(&c))
                problem = a->checkFiles(dataRoot);
            else if (auto* p = dynamic_cast<const platform::ClipPlayer*>(&c))
                problem = p->checkFiles(dataRoot);
            if (!problem.empty())
                issues.push_back({file.string(), o.path(), std::string(c.typeName()), problem});
        }
        return true;
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: validate-scenes DIR|FILE...\n");
        return 2;
    }
    game::registerComponents();
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        fs::path p = argv[i];
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const auto& e : fs::directory_iterator(p))
                if (e.path().extension() == ".json") files.push_back(e.path());
        } else if (fs::exists(p, ec)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "%s: no such file or folder\n", p.c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    platform::ui::UiSettings::setScreenSize(platform::ui::UiSettings::defaultScreenSize());
    size_t issues = 0;
    for (const auto& f : files) {
        auto result = platform::SceneFile::load(f);
        if (result.scene) {
            for (size_t r = 0; r < result.scene->rootCount(); ++r) {
                checkHitTargets(f, *result.scene->root(r), result.issues);
                checkAnimationFiles(f, *result.scene->root(r), result.issues);
            }
            for (const auto& [name, t] : result.scene->templates()) {
                checkHitTargets(f, *t, result.issues);
                checkAnimationFiles(f, *t, result.issues);
            }
        }
        for (const auto& issue : result.issues) std::printf("%s\n", issue.text().c_str());
        issues += result.issues.size();
    }
    std::printf("%zu scene file(s), %zu issue(s)\n", files.size(), issues);
    return issues == 0 && !files.empty() ? 0 : 1;
}
