// The compass and radar pictures: an angle picks one of nine bitmaps per picture, which
// replaces the picture's held bitmap.
#pragma once

#include "core/process_state.h"
#include "platform/types.h"

enum DirectionIndicator { Compass = 0, Radar = 1 };

// The bitmap id that the angle (degrees) picks for the Compass or Radar picture; 0 for an angle
// below 0 or not a number, which matches no sector.
int DirectionBitmap(int indicator, double angle);

// Shows the bitmap (0 for none) in the indicator's picture control of the dialog and holds it
// in the state in place of the bitmap held so far, which is deleted; an indicator other than
// Compass and Radar changes nothing. Called on the tracking worker's thread. Returns
// STM_SETIMAGE's result.
LRESULT SetDirectionBitmap(ProgramState& state, int indicator, int bitmapId, HWND dialog);

// Shows the bitmap for the angle (degrees) in the indicator's picture control of the dialog
// and holds it in the state in place of the bitmap held so far, which is deleted. An angle below 0
// or not a number leaves the control empty and nothing held; an indicator other than Compass and
// Radar changes nothing. Called on the tracking worker's thread. Returns STM_SETIMAGE's result.
LRESULT SetDirectionImage(ProgramState& state, int indicator, double angle, HWND dialog);

// Deletes both held bitmaps, the compass's first; a second call deletes nothing.
void ReleaseDirectionImages(ProgramState& state);
