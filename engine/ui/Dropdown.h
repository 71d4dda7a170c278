// A dropdown: a list of options (text and image each), the chosen one shown in
// a caption. Setting the value from code raises onValueChanged when it changes.
// Scene-callable: Show, Hide, SetValue (int), RefreshShownValue.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"

class Dropdown : public Selectable {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;    // shows the chosen option's text
    Ref<Image> captionImage;  // shows the chosen option's image (hidden when it has none)
    SceneEvent<int> onValueChanged;

    // Index of the chosen option, within the options; 0 while there are none.
    // A value set in the scene is kept while the options are cleared and refilled.
    int value() const;
    // Clamped to the options; does nothing while there are none.
    void setValue(int v) { set(v, true); }
    void setValueWithoutNotify(int v) { set(v, false); }

    // Removes every option; the value itself is kept for the options added next.
    void ClearOptions();
    void AddOptions(const std::vector<OptionData>& more);
    // Puts the chosen option's text and image into the caption.
    void RefreshShownValue();

    // The option list is open (drawn by the renderer).
    void Show();
    void Hide() { expanded_ = false; }
    bool isExpanded() const { return expanded_; }

    void start() override { RefreshShownValue(); }
    void onDisable() override;

private:
    void set(int v, bool notify);
    int value_ = 0;
    bool expanded_ = false;
    static const bool registered_;
};
