// The executable's pieces live beside main.cpp.
