#pragma once
// A crystal floor linked to every other linked floor of its room: dragging one drags them all by the
// same amount, the floors ahead making way first. Lying or standing, 32 thick, drawn from end, full
// and half pieces. Toward characters it is a plain solid.

#include <memory>
#include <optional>
#include <vector>

#include "Code/LevelObjects/SolidObjects/SolidObject.h"

class RectSprite;

class LinkedFloor : public SolidObject {
public:
    // Stored as numbers in the rooms file; any value other than 1 stands the floor up.
    enum LinkedFloorOrientation : int { HORIZONTAL_ORIENTATION = 1, VERTICAL_ORIENTATION = 2 };

    // The pieces a floor is drawn from, along the floor from its start.
    enum Piece : int { START_END = 1, FULL = 2, HALF = 3, FAR_END = 4 };

    static constexpr Vec2D _v2dSectionSize{32, 32};  // the thickness, and a full piece
    static constexpr double _dLengthIncrement = 16;  // the length step, and an end or half piece
    // Two moves or positions closer than this are the same.
    static constexpr double kDragTolerance = 0.000001;

    // A piece's place along the floor, from its position.
    struct PiecePlace {
        Piece nPiece;
        double dOffset;

        bool operator==(const PiecePlace&) const = default;
    };

    LinkedFloor(const Vec2D& pos, Draggability draggability, bool loadVisuals, double length,
                bool inverseLinked, LinkedFloorOrientation orientation, bool linkDragAfterScrollOff);
    ~LinkedFloor() override;

    // The six fields after kind, x and y: length, extra range, alignment, inverse flag, orientation,
    // link-drag-after-scroll-off flag. The random extra shifts the floor along its own length.
    static std::optional<int> LoadObject_(ObjectRecordReader& reader, const Vec2D& pos, bool loadVisuals);
    static void SkipObject_(ObjectRecordReader& reader);

    // The pieces of a floor of that length, start to end; none for a length under 8.
    static std::vector<PiecePlace> GetPieceLayout(double length);
    // The enabled image of a piece, and its disabled twin.
    static const char* GetPieceImage(Piece piece, bool disabled);

    bool IsVertical() const { return _m_nOrientation != HORIZONTAL_ORIENTATION; }

    std::vector<Renderable*> GetEnabledSprites() override;
    std::vector<Renderable*> GetDisabledSprites() override;
    void DescribeState(nlohmann::json& state) const override;

    // As every object's, except that another linked floor this one already overlaps is passed over.
    AllowedMovement GetAllowedMovement(const Vec2D& movement, const std::vector<int>* excludedIDs = nullptr,
                                       bool ignoreCharacters = true) override;
    AllowedMovement GetAllowedNonSlidingMovement(const Vec2D& movement,
                                                 const std::vector<int>* excludedIDs = nullptr,
                                                 bool ignoreCharacters = true) override;

    // What pushing aside asks of a linked floor in another's way: its room's linked floors decide,
    // not its own draggability.
    bool CanBePushedOutOfWay(const Vec2D& movement) const;
    bool CanBeMovedOnDraggabilityAxis(int draggability) const;

    // Drags every linked floor of the room by the finger's move (held to this floor's axis).
    void OnDrag(const Vec2D& movement, double physicsTime) override;
    // The room's linked floors in the order a drag by the move takes them, in batches.
    std::vector<std::vector<LinkedFloor*>> FindDragBatches(const Vec2D& movement) const;
    // A straight drag cut short steps the floor aside round an obstacle clipping its edge by at most
    // the push allowance; with testOnly it only answers whether it could. direction: a DragDirection.
    bool AvoidObstacleWhileStraightDragging(int direction, bool testOnly = false);

    // The linked floors ahead of this one along the move, through other floors and characters,
    // farthest first.
    std::vector<LinkedFloor*> GetAllLinkedFloorsToDragFirst_(const Vec2D& movement) const;
    // The linked floors and characters the object runs into within the move.
    static std::vector<LevelObject*> GetDependentObjectsDirectlyInFront_(const LevelObject& object,
                                                                         const Vec2D& movement);
    // Walkers standing level on this floor but registered elsewhere ride it from now on.
    void PreDragCheckForWalkingOnCharacters_();
    // Moves this floor alone by the offset unless it would then overlap something.
    bool AttemptMoveOutOfWay_(const Vec2D& offset, bool testOnly);
    // The linked floors of this floor's room, in the room's order; this floor alone outside a room.
    std::vector<LinkedFloor*> GetRoomLinkedFloors_() const;

    double _m_dLength;
    LinkedFloorOrientation _m_nOrientation;
    bool _m_bInverseLinked;                                    // kept from the record; nothing depends on it
    bool _m_bLinkDragAfterScrollOff;                           // kept from the record; nothing depends on it
    std::vector<std::unique_ptr<RectSprite>> _m_vRectSprites;  // enabled, start to end
    std::vector<std::unique_ptr<RectSprite>> _m_vDisabledRectSprites;  // one twin per enabled piece

protected:
    void LoadKindVisuals_() override;
    void SetKindVisualsToPosition_() override;
    void FreeKindVisuals_() override;

private:
    // The upper-left corner of a piece's image, rotated or not, for the floor at pos.
    Vec2D GetPieceImagePos_(const PiecePlace& place, const Vec2D& pos) const;
    // The IDs to leave out of a move: the caller's and the linked floors this one overlaps.
    std::vector<int> GetExcludedWithOverlappingLinkedFloors_(const std::vector<int>* excludedIDs) const;

    std::vector<PiecePlace> m_vPieces;  // the layout the sprites were made from
};
