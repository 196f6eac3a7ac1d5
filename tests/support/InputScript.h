#pragma once

#include <string>
#include <vector>

// Input written as words, pushed onto SDL's queue the way SDL delivers it:
//   "up", "down", "left", "right", "space", "esc", "a", "m",
//   "enter", "keypad-enter"                               a key pressed
//   "alt-enter"                                           Enter pressed with Alt held
//   "^up" (any key word after ^)                          that key released
//   "b8"                                                  button 8 of joystick 0 pressed
//   "b8@1"                                                button 8 of joystick 1 pressed
//   "^b8"                                                 button 8 released
//   "quit"                                                window closed or process told to stop
using Presses = std::vector<std::string>;
void pushPresses(const Presses& presses);

// The same word count times.
Presses repeated(const std::string& press, int count);
// Joins lists of presses into one.
Presses operator+(Presses first, const Presses& second);

// Queues one batch of presses during each of the coming pauses (SDL_Delay), in order:
// input that arrives while a screen waits between two of its passes.
void pushBatchesDuringPauses(std::vector<Presses> batches);
