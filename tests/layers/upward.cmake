# The low layer links the high one, one word more in its link list: its
# include of the high layer then passes the include check, but the link
# runs up the declared order. Exactly that one violation.
set(OWNER_low velmora_low)
set(FOLDER_velmora_low low)
set(LINKS_velmora_low velmora_high)
set(ALLOWED_velmora_low low high)
set(OWNER_high velmora_high)
set(FOLDER_velmora_high high)
set(LINKS_velmora_high velmora_low)
set(ALLOWED_velmora_high high low)
set(UNITS velmora_low velmora_high)
set(LAYER_ORDER low high)
