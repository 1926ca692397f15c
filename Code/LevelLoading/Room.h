#pragma once
// One loaded instance of a room template.

class RoomTemplate {
public:
    enum RoomDifficulty : int { FIRST = 1, INTRO = 2, NORMAL = 3, ADVANCED = 4, SECRET = 5 };

    int _m_nArea = 0;
    int _m_nDifficulty = NORMAL;
    bool _m_bUseHiResPhysicss = false;  // spelt so: the template asks for physics sub-steps
};

class Room {
public:
    explicit Room(RoomTemplate* roomTemplate) : _m_pRoomTemplate(roomTemplate) {}

    RoomTemplate* _m_pRoomTemplate;
};
