// The practice screen in the whole program, playing the demo concerto in virtual time.
#include "support/practice_fixture.h"
