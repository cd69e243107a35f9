#include "audio/midi_sink.h"
