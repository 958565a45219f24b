#pragma once
// The program's entry: start-up in its fixed order up to the first full screen.
#include <filesystem>
#include <string>
#include <string_view>

#include "app/program.h"

namespace korval {

// Runs the whole program: start-up in its fixed order, the main loop, the shutdown. Start-up
// stops write their lines on standard output before the full screen exists. Returns the exit
// code: 0 after the exit question (or a shutdown signal), 1 after every stop line, so that a
// script or a service manager sees the failure.
int StartUp(Platform& platform, const std::filesystem::path& currentDir, Devices devices);

// A stop line as it may reach the terminal: the bytes of a user's file are quoted in it, so
// control bytes (ESC, NUL, ...) show as "\x1B" and the like instead of acting on the terminal,
// and the other bytes of code page 437 as the glyphs the screen shows for them.
std::string StopLineForTerminal(std::string_view line);

// Start-up steps up to the first full screen; false after a stop (its lines are written).
bool StartProgram(Program& program);

// Reads the current directory and keeps it, without a trailing "/", as the start-up directory.
void RecordStartDirectory(Program& program);

// Stops with message 68 when the largest free block cannot hold a save slot.
void AbortOutOfMemory(const Program& program);

}  // namespace korval
