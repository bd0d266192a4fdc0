// Sound files on the desktop's audio output: one sound at a time, started asynchronously and
// looped until stopped, as the alarms of sticky notes need. Without an audio output the program
// stays silent and goes on.
#pragma once

#include "core/String.h"

#define SND_ASYNC 0x0001u
#define SND_LOOP 0x0008u
#define SND_PURGE 0x0040u
#define SND_FILENAME 0x00020000u

// Plays a WAV file (a path in the system's form) asynchronously, in an endless loop with SND_LOOP;
// a null or empty path stops the sound playing. FALSE when there is no audio output or the file
// cannot be read.
BOOL PlaySound(LPCTSTR path, void* module, DWORD flags);

// Whether a sound is playing or waiting for its file to load.
BOOL AfxIsSoundPlaying();
