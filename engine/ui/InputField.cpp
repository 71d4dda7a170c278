/*
 * Holds the entered text within a character limit and mirrors it to the label and placeholder; set
 * stores and shows the text before it notifies.
 */
#include "engine/ui/InputField.h"

#include "engine/scene/Registry.h"

const bool InputField::registered_ = [] {
    ComponentType<InputField>("InputField")
        .base<Selectable>()
        .field("text", &InputField::text_)
        .field("characterLimit", &InputField::characterLimit)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit);
    return true;
}();

// Counts UTF-8 code points, not bytes, so no character is cut in half: "aéb" with limit 2 keeps 3
// bytes. A limit of 0 or less means none.
std::string_view InputField::limitCharacters(std::string_view text, int limit) {
    if (limit <= 0) return text;
    size_t at = 0;
    for (int n = 0; n < limit && at < text.size(); ++n) {
        // Skip the lead byte and its continuation bytes (10xxxxxx).
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

void InputField::set(std::string_view t, bool notify) {
    std::string_view limited = limitCharacters(t, characterLimit);
    // Compared after the cut: with limit 3, setting "abcd" over "abc" changes nothing and raises
    // no event.
    if (limited == text_) return;
    text_.assign(limited);
    showText();
    if (notify) onValueChanged.invoke(text_);
}

void InputField::showText() {
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}
