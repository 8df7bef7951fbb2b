#include "app/Fixture.h"
#include "low/Low.h"
#include <vector>
#include "ui_Missing.h"

int main() { return 0; }
