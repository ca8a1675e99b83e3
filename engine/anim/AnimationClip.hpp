#pragma once
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.hpp"

// Animation data: keyed curves on objects below the animated one, and named calls at given times.
// Loaded by resource path ("Animations/Hill_Anim" is assets/Animations/Hill_Anim.json), parsed once
// and cached; or parsed from inline JSON. The format (keys starting with "_" are comments):
//
//   {
//     "name": "Hill_Anim",              optional; defaults to the last part of the resource path
//     "length": 4.0,                    seconds; optional, defaults to the latest key or event
//     "loop": true,                     optional, default false
//     "curves": [
//       {"path": "hills/layer1",        object relative to the animated one; "" (default) is itself
//        "property": "position.x",      position.x, position.y, scale.x, scale.y, scale (uniform x and y),
//                                       rotation (degrees), alpha (of the object's Graphic),
//                                       active (step; true/false or 1/0), sprite (step; resource paths
//                                       set through Graphic::setSprite)
//        "interpolation": "linear",     linear (default), step (hold until the next key) or smooth
//                                       (ease in-out between keys)
//        "keys": [[0, 0], [4, -768]]},  [time, value], any order; before the first key the first value
//                                       holds, after the last the last value
//       {"property": "sprite", "keys": [[0, "Sprites/Player/Fly_0"], [0.1, "Sprites/Player/Fly_1"]]}
//     ],
//     "events": [{"time": 4.0, "function": "onAnimationEnded"}]
//   }
//
// Curves write local values: position and scale of the local transform, rotation about z.
// Events call the named method (registered through Reflect::method) on every component of the
// animated object that has one. Unknown keys, properties or interpolations reject the clip.
namespace engine {

class AnimationClip {
public:
    enum class Property { PositionX, PositionY, ScaleX, ScaleY, Scale, Rotation, Alpha, Active, Sprite };
    enum class Interpolation { Linear, Step, Smooth };

    struct Key {
        float time;
        float value;  // for sprite tracks, an index into Curve::sprites
    };

    struct Curve {
        std::string path;
        Property property = Property::PositionX;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Key> keys;  // sorted by time, never empty
        std::vector<std::string> sprites;

        float sample(float time) const;
        // The last key at or before time (0 before the first key).
        std::size_t keyIndexAt(float time) const;
    };

    struct Event {
        float time;  // within [0, length]; in a looping clip, within [0, length)
        std::string function;
    };

    // The cached clip at a resource path. Failures are remembered too, so a missing file is
    // looked for once.
    static Result<std::shared_ptr<const AnimationClip>> load(std::string_view resourcePath);
    // A clip from JSON data; where names it in failure texts and gives the default name.
    static Result<std::shared_ptr<const AnimationClip>> parse(const nlohmann::json& data,
                                                              std::string_view where);
    static void clearCache();

    const std::string& name() const { return _name; }
    float length() const { return _length; }
    bool loop() const { return _loop; }
    const std::vector<Curve>& curves() const { return _curves; }
    const std::vector<Event>& events() const { return _events; }

private:
    std::string _name;
    float _length = 0;
    bool _loop = false;
    std::vector<Curve> _curves;
    std::vector<Event> _events;
};

}  // namespace engine
