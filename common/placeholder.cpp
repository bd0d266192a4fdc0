// Removed once the first helper of this folder lands.
