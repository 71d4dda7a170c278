// A time pickup on the course: driving through it adds 10 s to the time left.
// Every car reset shows the pickups again, which re-arms them.
#pragma once

#include "engine/core/Component.h"

class Item : public Component {
public:
    void onEnable() override;
    void onTriggerEnter(Collider& other) override;

    bool collected() const { return isCollected; }

private:
    bool isCollected = false;
};
