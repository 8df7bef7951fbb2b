/*
 * Only compiles the included headers together; main returns zero at once.
 */
#include "app/Fixture.h"
#include "low/Low.h"
#include "ui_Missing.h"
#include <vector>

int main()
{
    return 0;
}
