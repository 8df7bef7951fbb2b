# A layer table as velmora_write_layer_table() writes it, for a tree in which
# the low layer reaches up into the high one and a program's fixture header
# reaches into a layer the program does not link.
set(OWNER_low velmora_low)
set(ALLOWED_velmora_low low)
set(OWNER_high velmora_high)
set(ALLOWED_velmora_high high low)
set(FILES_program ${ROOT}/app/main.cpp)
set(ALLOWED_program app low)
set(UNITS velmora_low velmora_high program)
