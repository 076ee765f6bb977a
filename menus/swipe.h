#pragma once
// The level carousel: a row of item buttons (the children of this object) scrolled by a scroll
// bar, in which the item nearest the scroll position snaps to the centre, grows and takes the
// selected tint, while the others shrink and take the plain tint. Tapping an item eases the bar to
// it. `imageContent` holds one picture per item, in the same order. Item buttons are named "."
// except for the moment in which a tap identifies them.
#include "platform/reflect/Registry.h"
#include "platform/ui/Button.h"

#include <vector>

class swipe : public engine::Component {
public:
    std::vector<engine::Color> colors;  // 0: the items not selected; 1: the selected item
    engine::Ref<engine::SceneObject> scrollbar;
    engine::Ref<engine::SceneObject> imageContent;

    void WhichBtnClicked(engine::Ref<engine::Button> btn);
    void GecisiDuzenle(float distance, const std::vector<float>& pos, engine::Button* btn);

    void onFrame() override;

    float scrollPosition() const { return scroll_pos; }

    static void reflect(engine::TypeBuilder<swipe>& t);

private:
    float scroll_pos = 0;
    std::vector<float> pos;
    bool runIt = false;
    float time = 0;
    engine::Ref<engine::Button> takeTheBtn;
    int btnNumber = 0;
};
