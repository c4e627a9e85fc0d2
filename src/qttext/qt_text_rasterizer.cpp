// Filled in together with the core's text-rasteriser interface.
namespace morvelo {}
