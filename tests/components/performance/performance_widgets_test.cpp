// The practice screen's sidebar, modes, section management and mixer.
#include "support/practice_fixture.h"
