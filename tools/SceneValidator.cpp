// Loads every scene file it is given (files, or folders of *.json) through the same loader the
// game uses, and prints each issue with file, object path and field. Exit code 1 on any issue.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "game/registry.h"
#include "platform/runtime/SceneFile.h"

namespace fs = std::filesystem;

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
    size_t issues = 0;
    for (const auto& f : files) {
        auto result = platform::SceneFile::load(f);
        for (const auto& issue : result.issues) std::printf("%s\n", issue.text().c_str());
        issues += result.issues.size();
    }
    std::printf("%zu scene file(s), %zu issue(s)\n", files.size(), issues);
    return issues == 0 && !files.empty() ? 0 : 1;
}
