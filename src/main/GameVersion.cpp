// Placeholder translation unit so that kavo_game always has a source while its folders fill up.
