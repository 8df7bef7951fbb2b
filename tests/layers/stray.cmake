# A library whose folder has no place in the declared order of the layers.
set(OWNER_high velmora_high)
set(FOLDER_velmora_high high)
set(LINKS_velmora_high)
set(ALLOWED_velmora_high high low)
set(UNITS velmora_high)
set(LAYER_ORDER low)
