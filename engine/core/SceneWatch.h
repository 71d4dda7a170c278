// Something that keeps its own lists of a scene's components (the renderer's
// lists of what it draws) and hears from the engine when they may be out of
// date, so that it does not have to walk the scene every frame to find out.
//
// A scene has at most one watch. The watch marks the components it lists
// (Component::setWatch); the engine then tells it when such a component's
// enabled flag, its object's active-in-hierarchy state or its object's destroy
// request changes, and when the component goes. It also hears of components and subtrees that join the scene
// and of subtrees that leave it, and of the scene's own end.
#pragma once

class Component;
class GameObject;
class Scene;

class SceneWatch {
public:
    virtual void componentJoined(Component& c) = 0;
    virtual void subtreeJoined(GameObject& g) = 0;
    virtual void subtreeLeft(GameObject& g) = 0;
    // A listed component's enabled flag, its object's active-in-hierarchy state or its destroy request changed.
    virtual void componentChanged(Component& c) = 0;
    // A listed component is being destroyed.
    virtual void componentGone(Component& c) = 0;
    virtual void sceneGone(Scene& s) = 0;

protected:
    ~SceneWatch() = default;
};
