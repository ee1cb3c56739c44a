// The translation unit that builds the program's precompiled headers; it has no code of its own.
