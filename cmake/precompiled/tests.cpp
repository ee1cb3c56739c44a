// The translation unit that builds the tests' precompiled headers; it has no code of its own.
