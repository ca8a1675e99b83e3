/*
 * Runs a dialog of three panels, showing one at a time. The first panel's buttons lead to the
 * second or the third, and each showPanel method hides all three, shows its own and only then
 * hooks up that panel's buttons. Rating and closing both end in closeRateUs, while sending
 * feedback opens a mail link and leaves the dialog up.
 */
#include "game/ui/RateUs.hpp"

#include <cctype>

#include "engine/platform/Device.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/Settings.hpp"

namespace game {
namespace {
// Form encoding: letters, digits and a few marks stay, a space becomes '+', the rest %XX.
std::string formEscape(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 from turning negative, which std::isalnum and the
    // index into hex could not take.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*')
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else {
            out += '%';
            // The high half of the byte comes first: '&' is 0x26, so it becomes "%26".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
void show(const engine::Ref<engine::GameObject>& panel) {
    if (auto* p = panel.get()) p->setActive(true);
}
}  // namespace

std::string RateUs::FEEDBACK_EMAIL() {
    return engine::Settings::string("feedbackEmail");
}
std::string RateUs::RATE_US_URL() {
    return engine::Settings::string("rateUsUrl");
}

void RateUs::hidePanels() {
    for (auto* p : {panel1.get(), panel2.get(), panel3.get()})
        if (p) p->setActive(false);
}

void RateUs::showPanel1() {
    hidePanels();
    show(panel1);
    if (auto* b = panel1_yes.get()) b->onClick.subscribe<&RateUs::showPanel2>(this);
    if (auto* b = panel1_no.get()) b->onClick.subscribe<&RateUs::showPanel3>(this);
}

void RateUs::showPanel2() {
    hidePanels();
    show(panel2);
    if (auto* b = panel2_close.get()) b->onClick.subscribe<&RateUs::closeRateUs>(this);
    if (auto* b = panel2_rate.get()) b->onClick.subscribe<&RateUs::doRate>(this);
}

void RateUs::showPanel3() {
    hidePanels();
    show(panel3);
    if (auto* b = panel3_close.get()) b->onClick.subscribe<&RateUs::closeRateUs>(this);
    if (auto* b = panel3_feedback.get()) b->onClick.subscribe<&RateUs::doFeedback>(this);
}

void RateUs::closeRateUs() {
    if (_closed) return;
    // Set before the event goes out, so a listener that calls back in here returns at once, and
    // the event and the destroy happen once.
    _closed = true;
    onViewClosed.raise();
    gameObject()->scene().destroy(gameObject());
}

void RateUs::doRate() {
    engine::Device::openUrl(RATE_US_URL());
    closeRateUs();
}

std::string RateUs::feedbackLink() {
    std::string subject = formEscape(kFeedbackSubject);
    // A literal '+' in the text is already "%2B" here, so each '+' found stands for a space.
    // Stepping on by 3 skips the "%20" just written.
    for (std::size_t at = subject.find('+'); at != std::string::npos; at = subject.find('+', at + 3))
        subject.replace(at, 1, "%20");
    return "mailto:" + FEEDBACK_EMAIL() + "?subject=" + subject + "&body=";
}

void RateUs::sendEmail() {
    engine::Device::openUrl(feedbackLink());
}

}  // namespace game
