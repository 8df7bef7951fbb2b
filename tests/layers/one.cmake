# The tree of table.cmake with the program alone: exactly one include that
# reaches too far (the fixture's), which must fail the check as two do.
set(OWNER_low velmora_low)
set(OWNER_high velmora_high)
set(FILES_program ${ROOT}/app/main.cpp)
set(ALLOWED_program app low)
set(UNITS program)
set(LAYER_ORDER low high)
