#include "Code/Interface/InGameTexts.h"

// Each intro says what is new in its area and ends on the dream; the hero speaks to the player.
const std::array<std::string_view, RoomManager::NUM_AREAS + 1> AreasData::m_vIntroPopupTexts = {
    // 0: no area.
    "",
    // START_ROOM: the glowing ladder, and that the hero walks on his own.
    "I'm fast asleep, and I\n"
    "walk wherever I like.\n"
    " \n"
    "You can't steer me, but\n"
    "you can help me climb:\n"
    "slide the ladder glowing\n"
    "red into place for me.\n"
    " \n"
    "Where will my dream\n"
    "take me tonight?",
    // HORIZONTAL_DRAGGING: red slides sideways; the fast-forward button.
    "Anything glowing red\n"
    "slides from side to side.\n"
    "Drag it with your finger\n"
    "to make me a path.\n"
    " \n"
    "Too slow for you? Hold\n"
    "the fast-forward button\n"
    "at the upper right.\n"
    " \n"
    "My dream has only begun.",
    // VERTICAL_DRAGGING: green slides up and down; the retry button.
    "A green glow slides up\n"
    "and down. Lift floors\n"
    "and walls out of my way.\n"
    " \n"
    "If I ever get stuck, tap\n"
    "the ZZZ clock at the\n"
    "upper left to try again.\n"
    " \n"
    "The dream goes on above.",
    // SPRING: tapping spring boards.
    "Spring boards! Tap one\n"
    "while I stand on it and\n"
    "it throws me upward.\n"
    " \n"
    "A spring needs a moment\n"
    "before it bounces again.\n"
    " \n"
    "In dreams I can almost\n"
    "fly.",
    // NIGHTMARE: keeping away from nightmares.
    "Those dark things are\n"
    "nightmares. If one\n"
    "touches me, I wake up.\n"
    " \n"
    "Slide floors and walls\n"
    "to keep them off my path.\n"
    " \n"
    "Even sweet dreams have\n"
    "their shadows.",
    // ROLLER_BALL: pushing star balls; the retry button.
    "Star balls roll along\n"
    "when I push them.\n"
    "Roll one to the right\n"
    "place and it is a step.\n"
    " \n"
    "Stuck? Tap the ZZZ clock\n"
    "and I try the room again.\n"
    " \n"
    "Stars to stand on: only\n"
    "in a dream!",
    // MOVING_PLATFORM: things moving on their own and carrying what rides them.
    "Some things here move on\n"
    "their own, to and fro.\n"
    " \n"
    "Whatever stands on them\n"
    "rides along, and so do I.\n"
    " \n"
    "Watch them for a while,\n"
    "then slide the rest.\n"
    " \n"
    "My dream won't sit still.",
    // FREE_DRAGGING: yellow slides every way.
    "A yellow glow slides\n"
    "every way: up, down,\n"
    "left and right.\n"
    " \n"
    "Put it just where I need\n"
    "a floor or a wall.\n"
    " \n"
    "The dream bends to your\n"
    "finger.",
    // SWITCH: switch orbs.
    "See the glowing orbs?\n"
    "When I touch one, some\n"
    "blocks turn solid and\n"
    "others let me through.\n"
    " \n"
    "Think before I step on\n"
    "one!\n"
    " \n"
    "My dream keeps changing\n"
    "its mind.",
    // MOVEMENT_GROUP: pieces that slide together.
    "Pieces that glow as one\n"
    "slide as one.\n"
    " \n"
    "Move one and they all\n"
    "move, so look at the\n"
    "whole group first.\n"
    " \n"
    "My dream is built of\n"
    "bigger blocks now.",
    // EVERYTHING_1: everything so far, mixed.
    "Everything I have seen\n"
    "so far, all mixed up.\n"
    " \n"
    "Red, green and yellow,\n"
    "springs, orbs and star\n"
    "balls: use them all.\n"
    " \n"
    "The dream is getting\n"
    "deeper.",
    // PORTAL: doorways.
    "Doorways of light! I go\n"
    "in at one and come out\n"
    "at its partner.\n"
    " \n"
    "Follow the sparks to see\n"
    "where each one leads.\n"
    " \n"
    "In a dream, every door\n"
    "opens somewhere new.",
    // DESTROYABLE_BLOCK: tapping cracked blocks and golden nightmares.
    "Cracked blocks shatter\n"
    "when you tap them.\n"
    " \n"
    "Golden nightmares go\n"
    "away with a tap too,\n"
    "before they reach me.\n"
    " \n"
    "Break what stands in my\n"
    "way, but not my dream.",
    // DIRECTIONAL_BOOSTER: aiming angel wings.
    "Angel wings! They throw\n"
    "me the way they point.\n"
    " \n"
    "Touch a wing and turn it\n"
    "with your finger to aim\n"
    "it before I get there.\n"
    " \n"
    "Now I fly through my\n"
    "dream.",
    // CRUMBLING_BLOCK: crumbling crystals.
    "Crystal blocks crumble\n"
    "a moment after I step\n"
    "on them.\n"
    " \n"
    "Keep me moving, and\n"
    "never count on one\n"
    "twice.\n"
    " \n"
    "My dream is fragile up\n"
    "here.",
    // LINKED_FLOOR: linked crystal floors.
    "Crystal floors that glow\n"
    "alike are linked: slide\n"
    "one and the rest follow.\n"
    " \n"
    "Line them up for me.\n"
    " \n"
    "I can almost see the top\n"
    "of my dream from here!",
    // TIME_STOPPER to EVERYTHING_2: no intro.
    "",
    "",
    "",
    "",
    "",
};

std::string_view GetAreaIntroText(int area) {
    if (area < 0 || area >= int(AreasData::m_vIntroPopupTexts.size())) {
        return {};
    }
    return AreasData::m_vIntroPopupTexts[size_t(area)];
}
