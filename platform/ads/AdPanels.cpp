/*
 * Builds the object trees for banners, full-screen ads and consent forms, and words the countdown.
 * Small helpers stack up: place sets a rectangle, pin and fill choose its anchors, and label,
 * plate and button combine it with text, colour and clicking. The public builders attach no click
 * handlers; fullScreen and consentDialog instead return pointers to the parts the caller has to
 * drive. No state is kept between calls, so each call adds a new tree under the given parent,
 * except banner, which dresses the object it is handed.
 */
#include "AdPanels.h"

#include <cmath>

#include "platform/ui/BackdropPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform::ads {

namespace {

using glm::vec2;

const Color kTagColour{1.0f, 0.84f, 0.25f, 1};
const Color kTagInk{0.12f, 0.1f, 0.06f, 1};
const Color kButtonInk{1, 1, 1, 1};

ui::RectTransform& place(SceneObject& o, vec2 anchorMin, vec2 anchorMax, vec2 pivot, vec2 position,
                         vec2 size) {
    auto& rt = o.addComponent<ui::RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

// At one point of the parent: `at` is both the anchor and the pivot, so a position of (8, -8)
// with `at` (0, 1) keeps the child 8 units in from the top-left corner.
ui::RectTransform& pin(SceneObject& o, vec2 at, vec2 position, vec2 size) {
    return place(o, at, at, at, position, size);
}

// Anchors on opposite corners with zero extra size make the child cover its parent, so the
// parent's size need not be known here.
void fill(SceneObject& o) {
    place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

ui::Image& image(SceneObject& o, Color colour, const AssetName& sprite = {}) {
    auto& i = o.addComponent<ui::Image>();
    i.color = colour;
    i.sprite = sprite;
    return i;
}

// Text is never a click target, so a click on a button's words falls to the plate that carries the
// Button.
ui::Text& text(SceneObject& o, std::string words, int fontSize, Color colour,
               ui::TextAlignment alignment = ui::TextAlignment::MiddleCenter) {
    auto& t = o.addComponent<ui::Text>();
    t.text = std::move(words);
    t.fontSize = fontSize;
    t.color = colour;
    t.alignment = alignment;
    t.raycastTarget = false;
    return t;
}

ui::Text& label(SceneObject& parent, std::string name, std::string words, int fontSize,
                Color colour, vec2 at, vec2 position, vec2 size,
                ui::TextAlignment alignment = ui::TextAlignment::MiddleCenter) {
    SceneObject& o = parent.createChild(std::move(name));
    pin(o, at, position, size);
    return text(o, std::move(words), fontSize, colour, alignment);
}

// A coloured plate with its words in a child Label; a Button when it can be clicked.
SceneObject& plate(SceneObject& parent, std::string name, std::string words, int fontSize, vec2 at,
                   vec2 position, vec2 size, Color colour, Color ink,
                   const AssetName& sprite = {}) {
    SceneObject& o = parent.createChild(std::move(name));
    pin(o, at, position, size);
    image(o, colour, sprite);
    SceneObject& l = o.createChild("Label");
    fill(l);
    text(l, std::move(words), fontSize, ink);
    return o;
}

// The Button goes on the plate object itself, beside its Image, not on the Label child. Callers
// reach the whole plate through object().
ui::Button& button(SceneObject& parent, std::string name, std::string words, int fontSize, vec2 at,
                   vec2 position, vec2 size, Color colour, Color ink,
                   const AssetName& sprite = {}) {
    return plate(parent, std::move(name), std::move(words), fontSize, at, position, size, colour,
                 ink, sprite)
        .addComponent<ui::Button>();
}

// The plate's Image is switched off as a click target, so the tag does not block whatever lies
// beneath it. The lookup finds an Image because plate adds one to each object it makes.
void testTag(SceneObject& parent, vec2 at, vec2 position, vec2 size, int fontSize) {
    SceneObject& tag =
        plate(parent, "TestAd", "Test ad", fontSize, at, position, size, kTagColour, kTagInk);
    tag.getComponent<ui::Image>()->raycastTarget = false;
}

// The art as it is drawn; plain colour where a creative has none for this size.
void art(SceneObject& o, const AssetName& sprite, const AdCreative& creative) {
    // White with a sprite leaves the art's own colours untinted.
    image(o, sprite.empty() ? creative.background : Color{1, 1, 1, 1}, sprite);
}

}  // namespace

void AdPanels::banner(SceneObject& p, AdSize size, const AdCreative& creative,
                      const AssetName& buttonSprite) {
    art(p, creative.art(size), creative);
    const Color ink = creative.ink;
    if (size == AdSize::mediumRectangle()) {
        // The picture takes the top 160 units; the words sit on the band below it.
        testTag(p, {0, 1}, {8, -8}, {60, 18}, 12);
        // Measured from the bottom edge, the headline takes units 46 to 90 and the row below it
        // ends at 43. On a panel 300 wide the advertiser ends at 154 and the button starts at 164,
        // so longer boxes would collide.
        label(p, "Label", creative.headline, 22, ink, {0, 0}, {14, 46}, {272, 44});
        label(p, "Advertiser", creative.advertiser, 14, ink, {0, 0}, {14, 10}, {140, 30},
              ui::TextAlignment::MiddleLeft);
        plate(p, "Action", creative.callToAction, 16, {1, 0}, {-12, 9}, {124, 34}, creative.accent,
              kButtonInk, buttonSprite);
    } else {
        // The art's icon fills the left 50 units; the words run between it and the button.
        const float wordsWidth = static_cast<float>(size.width) - 56 - 98;
        testTag(p, {0, 1}, {56, -4}, {44, 13}, 9);
        label(p, "Label", creative.headline, 14, ink, {0, 0.5f}, {56, -7}, {wordsWidth, 28},
              ui::TextAlignment::MiddleLeft);
        plate(p, "Action", creative.callToAction, 13, {1, 0.5f}, {-8, 0}, {86, 32}, creative.accent,
              kButtonInk, buttonSprite);
    }
}

AdPanels::FullScreen AdPanels::fullScreen(SceneObject& parent, std::string name,
                                          const AdCreative& creative,
                                          const AssetName& buttonSprite) {
    FullScreen out;
    SceneObject& panel = parent.createChild(std::move(name));
    out.panel = &panel;
    fill(panel);
    // Alpha is forced to 1 so that a creative with a translucent background still hides the game.
    image(panel, {creative.background.r, creative.background.g, creative.background.b, 1});
    panel.addComponent<ui::BackdropPanel>();

    // The picture on the left, the words and the button in a column on the right, both below
    // the top bar.
    SceneObject& picture = panel.createChild("Art");
    // The -28 is half the 56-unit bar, which centres the picture in the space under it.
    // Horizontally it spans -610 to 110 around the centre, and the column at 380 spans 160 to 600.
    pin(picture, {0.5f, 0.5f}, {-250, -28}, {720, 540});
    art(picture, creative.fullScreen, creative);
    picture.getComponent<ui::Image>()->raycastTarget = false;
    const Color ink = creative.ink;
    // Scaling the ink's alpha, not replacing it, keeps a creative's own transparency: 1 becomes
    // 0.8, 0.5 becomes 0.4.
    label(panel, "Advertiser", creative.advertiser, 28, {ink.r, ink.g, ink.b, ink.a * 0.8f},
          {0.5f, 0.5f}, {380, 160}, {440, 44});
    label(panel, "Headline", creative.headline, 46, ink, {0.5f, 0.5f}, {380, 60}, {440, 150});
    out.visit = &button(panel, "Visit", creative.callToAction, 36, {0.5f, 0.5f}, {380, -110},
                        {320, 96}, creative.accent, kButtonInk, buttonSprite);

    // The tag, countdown and Close button are siblings of the bar, so its height does not move
    // them. Their offsets centre them in 56 units (12 + 32 + 12 and 4 + 48 + 4) and must change
    // with it.
    SceneObject& bar = panel.createChild("Bar");
    place(bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 56});
    image(bar, {0, 0, 0, 0.35f}).raycastTarget = false;
    testTag(panel, {0, 1}, {16, -12}, {112, 32}, 20);
    out.countdown =
        &label(panel, "Countdown", "", 24, {1, 1, 1, 1}, {0.5f, 1}, {0, -12}, {400, 32});
    ui::Button& close = button(panel, "Close", "Close", 24, {1, 1}, {-16, -4}, {132, 48},
                               {0.97f, 0.97f, 0.97f, 1}, {0.12f, 0.12f, 0.14f, 1}, buttonSprite);
    // Hidden here, with the pointer handed out so the caller can show it when closing is allowed.
    close.object().setActive(false);
    out.close = &close;
    return out;
}

AdPanels::Dialog AdPanels::consentDialog(SceneObject& parent, bool privacyOptions) {
    Dialog out;
    SceneObject& dialog = parent.createChild(privacyOptions ? "PrivacyOptions" : "Consent");
    out.dialog = &dialog;
    fill(dialog);
    // The first form stands over the game's own start-up screen and leaves it as it is;
    // privacy options open over play, which they dim.
    image(dialog, {0, 0, 0, privacyOptions ? 0.6f : 0.0f});
    dialog.addComponent<ui::BackdropPanel>();
    // The words and buttons hang from the dialog, not from this card. They line up only because
    // both share a centre, so moving the card means moving them too.
    SceneObject& card = dialog.createChild("Box");
    pin(card, {0.5f, 0.5f}, {0, 0}, {680, 420});
    image(card, {0.98f, 0.98f, 0.97f, 1});
    const Color ink{0.11f, 0.12f, 0.14f, 1};
    label(dialog, "Title", privacyOptions ? "Privacy options" : "Your privacy", 40, ink,
          {0.5f, 0.5f}, {0, 150}, {600, 60});
    label(dialog, "Message",
          "We and our ad partners would like to use your data to show you personalised ads. "
          "You can change your choice at any time in Settings.",
          24, {0.27f, 0.29f, 0.32f, 1}, {0.5f, 0.5f}, {0, 45}, {600, 120});
    // The two buttons span -270 to -10 and 10 to 270, leaving 20 units between them.
    out.consent = &button(dialog, "Consent", "Consent", 28, {0.5f, 0.5f}, {-140, -120}, {260, 72},
                          {0.16f, 0.45f, 0.9f, 1}, {1, 1, 1, 1});
    out.decline = &button(dialog, "Decline", "Decline", 28, {0.5f, 0.5f}, {140, -120}, {260, 72},
                          {0.89f, 0.9f, 0.92f, 1}, ink);
    return out;
}

// Rounds up, so 2.1 seconds left reads 3 and a number stays until its second is used up. The tiny
// subtraction stops a rounding residue such as 1e-10 from showing as 1. Zero and negative times
// take the finished wording. Video is tested first, so a video reads "Ad ends in" even when
// rewarded is true.
std::string AdPanels::countdownText(AdFormat format, bool rewarded, double remaining) {
    const int seconds = static_cast<int>(std::ceil(remaining - 1e-9));
    const std::string n = std::to_string(seconds);
    if (format == AdFormat::Video) return seconds > 0 ? "Ad ends in " + n : "";
    if (rewarded) return seconds > 0 ? "Reward in " + n : "Reward earned";
    return seconds > 0 ? "Close in " + n : "";
}

}  // namespace platform::ads
