#pragma once
// The main menu, the screen the game starts on and comes back to.

#include "Code/Interface/SubHandlers/MenuSubHandler.h"

// What the game reads of the main menu's start-area and save-slot choices; an index counts from 1.
class MainMenuSelection {
public:
    int GetCurrentSelectionIndex() const { return m_nCurrentSelectionIndex; }
    void SetCurrentSelectionIndex(int index) { m_nCurrentSelectionIndex = index; }

private:
    int m_nCurrentSelectionIndex = 1;
};

class MainMenuSubHandler : public MenuSubHandler {
public:
    // Nothing: the key is the phone's way out of an app, and the game stays open here.
    void OnBackKey() override {}
    // A game starts from the menu: it stops its own fade and hands the screen over.
    void OnStartGame() { ++m_nGamesStarted; }
    // The start-area selector's index is the area minus 1, the save-slot selector's the slot.
    MainMenuSelection& GetStartAreaSelector() { return m_StartAreaSelector; }
    MainMenuSelection& GetSaveSlotSelector() { return m_SaveSlotSelector; }

    int m_nGamesStarted = 0;

private:
    MainMenuSelection m_StartAreaSelector;
    MainMenuSelection m_SaveSlotSelector;
};
