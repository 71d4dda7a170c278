// A one-line text entry. Setting the text from code raises onValueChanged when
// it changes; endEdit() raises onEndEdit (the player finished typing).
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class InputField : public Selectable {
public:
    int characterLimit = 0;    // characters (not bytes); 0 for no limit
    Ref<Text> textComponent;   // the label that shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    SceneEvent<std::string> onValueChanged;
    SceneEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void setText(std::string_view t) { set(t, true); }
    void setTextWithoutNotify(std::string_view t) { set(t, false); }
    void endEdit() { onEndEdit.invoke(text_); }

    void awake() override { showText(); }

    // The first `limit` characters of a UTF-8 text (all of it for limit <= 0).
    static std::string_view limitCharacters(std::string_view text, int limit);

private:
    void set(std::string_view t, bool notify);
    void showText();
    std::string text_;
    static const bool registered_;
};
