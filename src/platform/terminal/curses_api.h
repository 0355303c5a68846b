// ncursesw with wide characters and without its function-like macros, which
// would collide with the screen services' names (box, clear, move, timeout).
#pragma once
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS 1
#include <curses.h>
