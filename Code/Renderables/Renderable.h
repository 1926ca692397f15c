#pragma once
// The base of every drawable: a still image, a block of text or an image-sheet animation. Its position
// is the upper-left corner in content units, while the platform places display objects by their
// centre; this class does the conversion so that no caller has to.
//
// Drawables are owned by the game object that shows them. Destroying one removes its display objects
// and takes it out of its layer, so neither the display nor SpriteManager is left pointing at it.

#include <vector>

#include "Code/Color/Color.h"
#include "Code/Math/Rect.h"
#include "Code/Math/Vec2D.h"
#include "Code/Platform/DisplayList.h"

class SpriteManager;

class Renderable {
public:
    virtual ~Renderable();
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;

    // With reuse set the stored position is already current (Translate) and only the display moves.
    virtual void SetPos(const Vec2D& pos, bool reuse = false);
    virtual Vec2D GetPos() const { return _m_v2dPosition; }
    // Unscaled.
    virtual Vec2D GetSize() const { return _m_v2dSize; }
    // mask: made by the caller with the platform's NewMask.
    virtual void SetMask(int mask);
    virtual void SetMaskOffset(const Vec2D& offset);
    virtual void SetMaskScale(const Vec2D& scale);
    // Scale and rotation are ignored.
    virtual Rect GetBoundingRect() const;
    virtual void Translate(const Vec2D& movement);
    // Degrees about the centre. Angles above 360 wrap into [0, 360) and negative ones into (0, 360];
    // 0 to 360 stay as given, so 360 reads back as 360.
    virtual void SetRotation(double degrees);
    virtual void Rotate(double degrees);
    virtual double GetRotation() const;
    // Opacity 0 to 1.
    virtual double GetAlpha() const;
    virtual void SetAlpha(double alpha);
    virtual void SetColor(const Color& color);
    void SetColor(double r, double g, double b, double a = 255) { SetColor(Color(r, g, b, a)); }
    virtual Vec2D GetScale() const;
    // About the centre; a negative factor mirrors. With keepCorner the scaled image's upper-left corner
    // lands where the drawable stood, which moves the stored position by half the growth.
    virtual void SetScale(const Vec2D& scale, bool keepCorner = false);
    virtual bool GetVisible() const;
    virtual void SetVisible(bool visible);
    virtual void BringToFront();
    virtual void SendToBack();
    // Removes and destroys the display objects. Safe to repeat; a layered drawable also leaves its layer.
    virtual void Free();

    // The contract with SpriteManager, which moves these objects between layers.
    plat::NodeId _m_DisplayObject;
    std::vector<plat::NodeId> _m_vAdditionalDisplayObjects;  // lines after the first of a text
    int _m_nLayer = 0;                                       // SpriteManager::NO_LAYER until put in one

protected:
    Renderable();

    static plat::DisplayList& Display_();
    // Removes the display objects without telling SpriteManager; kinds with more to release extend it.
    virtual void DestroyDisplayObjects_();

    Vec2D _m_v2dPosition;
    Vec2D _m_v2dSize;

private:
    friend class SpriteManager;

    // True while the platform that made the display objects is still the current one: a drawable that
    // outlives its platform (a test tearing down) must not touch a later platform's objects.
    bool OnOwnDisplay_() const;
    void ReleaseDisplayObjects_();

    const plat::DisplayList* m_pOwnDisplay = nullptr;
};
