# A layer table as velmora_write_layer_table() writes it, for a tree in which
# the low layer reaches up into the high one and a program's fixture header
# reaches into a layer the program does not link. The links follow the order.
set(OWNER_low velmora_low)
set(FOLDER_velmora_low low)
set(LINKS_velmora_low)
set(ALLOWED_velmora_low low)
set(OWNER_high velmora_high)
set(FOLDER_velmora_high high)
set(LINKS_velmora_high velmora_low)
set(ALLOWED_velmora_high high low)
set(FILES_program ${ROOT}/app/main.cpp)
set(ALLOWED_program app low)
set(UNITS velmora_low velmora_high program)
set(LAYER_ORDER low high)
