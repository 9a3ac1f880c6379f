#include "dialogue/dialogue.h"

int main() { return RunQuarvenik(); }
