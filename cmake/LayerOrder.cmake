# The declared order of the layers, lowest first: a library may link only
# libraries whose folder stands before its own. The "layers" test checks
# every library's link list against it and names each link that runs up
# (or sideways), so a link added to a list cannot let a lower layer reach a
# higher one. A new library folder gets its place here.
set(VELMORA_LAYER_ORDER
  # basics and records
  core
  core/files
  core/text
  scene/records
  platform
  # volumes
  volume
  volume/dialog
  # classification
  transfer/model
  transfer/files
  transfer/presets
  transfer/widgets
  # the scene, its key points and its files
  scene/model
  animation/keys
  scene/files
  scene/loader
  # rendering
  render/raycast
  render/pipeline
  render/window
  render/capture
  render/video
  render/view
  # slices beside the 3D view
  slices/model
  slices/view
  # editors and the window
  editors
  animation/editors
  panel
  app
  # test support
  tests/reference
  tests/support
)
