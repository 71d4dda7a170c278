/*
 * Keeps a chosen index and shows its option in the caption. value_ is the stored index and may lie
 * outside the list, so reads go through value(), which clamps it. Both setters pass through set,
 * which updates the caption before it notifies.
 */
#include "engine/ui/Dropdown.h"

#include "engine/scene/Registry.h"

namespace {
const auto optionReg = DataType<Dropdown::OptionData>("OptionData")
                           .field("text", &Dropdown::OptionData::text)
                           .field("image", &Dropdown::OptionData::image);
}  // namespace

// A static member, so that its initializer may name the private value_.
const bool Dropdown::registered_ = [] {
    ComponentType<Dropdown>("Dropdown")
        .base<Selectable>()
        .field("options", &Dropdown::options)
        .field("value", &Dropdown::value_)
        .field("captionText", &Dropdown::captionText)
        .field("captionImage", &Dropdown::captionImage)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .method("Show", &Dropdown::Show)
        .method("Hide", &Dropdown::Hide)
        .method("SetValue", &Dropdown::setValue)
        .method("RefreshShownValue", &Dropdown::RefreshShownValue);
    return true;
}();

int Dropdown::value() const {
    if (options.empty()) return 0;
    return Mathf::Clamp(value_, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::set(int v, bool notify) {
    if (options.empty()) return;
    // Compared with the clamped value, not the stored one: with three options and value_ 7,
    // value() is 2, so set(2) stores 2 but raises no event.
    const int before = value();
    value_ = Mathf::Clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (value_ == before) return;
    RefreshShownValue();
    if (notify) onValueChanged.invoke(value_);
}

void Dropdown::ClearOptions() {
    options.clear();
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // Null while there are no options, which empties the caption text and hides the image.
    const OptionData* shown = options.empty() ? nullptr : &options[static_cast<size_t>(value())];
    if (Text* t = captionText.get()) t->text = shown ? shown->text : std::string();
    if (Image* img = captionImage.get()) {
        img->sprite = shown ? shown->image : nullptr;
        img->setEnabled(img->sprite != nullptr);
    }
}

void Dropdown::Show() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    expanded_ = true;
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    // Closes the list, so it is not still open when the component is enabled again.
    expanded_ = false;
}
