#include "shell/Stepfall.h"

int main() {
    return runStepfall();
}
