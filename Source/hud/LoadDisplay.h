// The loading screen shown while a level is read.
//   if (LoadDisplay::Exists() && !LoadDisplay::IsShown()) ...
//   LoadDisplay::Update();   // between chunks, when it exists
#pragma once

class LoadDisplay {
public:
    static bool Exists();
    static bool IsShown();
    static void Show();
    static void Hide();
    // Redraws the loading screen.
    static void Update();
    // Creates the loading screen (level load).
    static void Create();
};

void DestroyLoadDisplay();
