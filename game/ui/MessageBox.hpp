#pragma once
#include <string>

#include "engine/core/Handle.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

// The one way screens put up an OK box: open it with its text and OK wired to the owner's
// handler, and take it down again. The box's button goes with the box, and with it the
// subscription.
class MessageBox {
public:
    // The box, or nullptr (with the template's log line) when it cannot be built.
    template <auto Handler, class Owner>
    static OKMessageOverlay* showOk(const std::string& text, Owner* owner) {
        OKMessageOverlay* box = UIManager::open<OKMessageOverlay>();
        if (!box) return nullptr;
        box->init(text);
        if (GUIButton* ok = box->okButton.get()) ok->onClick.template subscribe<Handler>(owner);
        return box;
    }
    // As above, OK calling a free or static function.
    template <auto Handler>
    static OKMessageOverlay* showOk(const std::string& text) {
        OKMessageOverlay* box = UIManager::open<OKMessageOverlay>();
        if (!box) return nullptr;
        box->init(text);
        if (GUIButton* ok = box->okButton.get()) ok->onClick.template subscribe<Handler>();
        return box;
    }
    // Destroys the box the handle names, if it still lives, and empties the handle.
    static void close(engine::Ref<OKMessageOverlay>& box) {
        if (OKMessageOverlay* b = box.get()) b->gameObject()->scene().destroy(b->gameObject());
        box.reset();
    }
};

}  // namespace game
