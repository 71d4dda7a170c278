// Keeps the game library non-empty before the first game component exists.
