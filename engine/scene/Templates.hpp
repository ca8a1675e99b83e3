#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {

class Scene;

// Templates are object trees stored as JSON under the asset folder, named by resource path
// ("Prefabs/UI/TitleMenu" is assets/Prefabs/UI/TitleMenu.json). They are parsed once and cached.
// A node may hold: name, tag, layer, active, space ("gui"/"world"), position, scale, rotation,
// components [{"type": ..., fields...}], children [...], and "template" (build another template
// here) with "set" {"relative/path:Type.field": value} to change fields inside it.
// References are "@" (the root), "@a/b" (names below the root) or "#0/1" (child indices).
class Templates {
public:
    static void setAssetRoot(std::filesystem::path root);
    static const std::filesystem::path& assetRoot();
    // The file of an asset by resource path and extension ("Prefabs/UI/TitleMenu", ".json").
    static std::filesystem::path assetPath(std::string_view resourcePath, std::string_view extension);

    // Builds a template; on failure logs "Template error: ..." and gives that text.
    static Result<GameObject*> tryInstantiate(Scene& scene, std::string_view resourcePath,
                                              GameObject* parent = nullptr);
    static Result<GameObject*> tryInstantiateData(Scene& scene, const Json& data, GameObject* parent,
                                                  std::string_view where);
    // The same where only the object matters: nullptr on failure, which is logged already.
    static GameObject* instantiate(Scene& scene, std::string_view resourcePath, GameObject* parent = nullptr);
    static GameObject* instantiateData(Scene& scene, const Json& data, GameObject* parent,
                                       std::string_view where);
    // An independent copy of a live tree; references inside it point into the copy.
    static GameObject* copy(const GameObject& original, GameObject* parent = nullptr);
    static Json serialize(const GameObject& object);

    // The parsed data of a template (cached).
    static Result<const Json*> load(std::string_view resourcePath);
    // The sprites a template names ("sprite" fields, "set" ones included, and those of the
    // templates it builds), each once, in the order they appear: art to ready before it is built.
    static std::vector<std::string> spritesIn(std::string_view resourcePath);
    // Forgets every parsed template (and what is being read ahead).
    static void clearCache();
    // Reads and parses every template under Prefabs on a low-priority thread, so that a
    // screen's first build finds its files parsed; load() takes what it has finished.
    static void preloadAll();
};

}  // namespace engine
