#pragma once
// The application title: the main window's caption and the caption of its error boxes.

inline constexpr char kApplicationTitle[] = "Kestrova";
