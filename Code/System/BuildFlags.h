#pragma once
// Build flags, set once before anything else runs. DEBUG and LOGGING stay false in the shipped game
// whatever the compiler's build type; tests may switch them on at run time.

enum TargetPlatform : int {
    ANDROID = 1,
    IOS = 2,
};

inline bool DEBUG = false;        // assertions, diagnostic prints and the test room
inline bool LOGGING = false;      // the named debug logs record only when set
inline bool STORE_LOCKS = true;   // store items appear and unlock with progress
inline bool LOAD_SCREEN = true;   // a normal game starts through the fade and the load screen
inline bool FREE_POINTS = false;  // shows the store's free-points button
inline bool TRIAL_LOCKS = true;   // the medals screen shows only areas met and unlocked trials
inline bool SHOW_FPS = false;     // the in-game screen shows the average frame rate
inline TargetPlatform PLATFORM = ANDROID;

// Puts every flag back to its shipped value (the start-up's first step; tests use it between runs).
inline void SetBuildFlags() {
    DEBUG = false;
    LOGGING = false;
    STORE_LOCKS = true;
    LOAD_SCREEN = true;
    FREE_POINTS = false;
    TRIAL_LOCKS = true;
    SHOW_FPS = false;
    PLATFORM = ANDROID;
}
