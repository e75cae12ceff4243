#pragma once
// Content loading: text resources by path ("Table/block" -> <root>/Table/block.json, read
// through SDL_RWops so phone assets work) and view templates by class name (a registry of
// factories that build the view's node tree in code). Sprites, fonts and sounds have their
// own libraries that resolve names against the same root.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class Node;

class Resources {
  public:
    static void SetRoot(std::string root);
    // The root a program finds on its own: "resources" beside the executable (the build
    // tree), else the installed share folder relative to the executable's folder.
    static std::string DefaultRoot();
    static std::string RootFor(const std::string& exeDir);
    static const std::string& root();
    // Full path of a content file below the root.
    static std::string PathOf(std::string_view relative);

    // Reads a text resource; tries the path as given, then with ".json" and ".txt".
    // Logs and answers nothing when missing.
    static std::optional<std::string> LoadText(std::string_view path);
    // Refuses (logged) what is not a regular file on disk and what is longer than maxBytes.
    static constexpr size_t kMaxTextBytes = 64u << 20;
    static std::optional<std::string> ReadFile(const std::string& fullPath,
                                               size_t maxBytes = kMaxTextBytes);

    using Factory = std::function<std::unique_ptr<Node>()>;
    static void RegisterTemplate(std::string name, Factory factory);
    static bool HasTemplate(std::string_view name);
    // Builds a fresh instance of the named template, or nothing (logged) when unknown.
    static std::unique_ptr<Node> Instantiate(std::string_view name);
    template <typename T>
    static std::unique_ptr<T> Instantiate(std::string_view name) {
        auto n = Instantiate(name);
        if (auto* t = dynamic_cast<T*>(n.get())) {
            n.release();
            return std::unique_ptr<T>(t);
        }
        return nullptr;
    }
    static void ClearTemplates();
};
