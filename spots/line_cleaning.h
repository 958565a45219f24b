#pragma once
// The cleaning steps that turn a received line into its displayable ClusterLine.
#include "spots/cluster_line.h"

namespace korval {

// Removes every bell, line feed and carriage return.
void StripControls(ClusterLine& line);
// Removes the first escape "[0m" and the first escape "G0" (colour codes some nodes insert).
void StripAnsi(ClusterLine& line);
// Removes the node's time mark ("<", four digits, "Z" or "z", ">" ahead of the first ":") and the
// blank after it; in a talk line the blank before it instead. Any other "<" text stays.
void StripTimeMark(ClusterLine& line, bool talkLine);
// Cuts a four-digit hour mark "<hhmm>" to "<hh>" and rounds the hour down to a multiple of three.
void NormaliseWwvHour(ClusterLine& line);

}  // namespace korval
