// Codec: filled in by the codec work.
