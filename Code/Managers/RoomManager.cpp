#include "Code/Managers/RoomManager.h"

void RoomManager::LoadRooms() {}

void RoomManager::LoadTestRoom() {}

void RoomManager::Update(double, double) {}
