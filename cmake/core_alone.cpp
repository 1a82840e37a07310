// Nothing of its own: trelvix_core_alone is the core linked into one shared
// object with no library but its own dependencies.
