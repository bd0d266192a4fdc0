// Builds the sample master lists from their readable CSV sources with the lists' own row readers
// and writers: OTHER and DATA below outRoot. False when a source is missing or a list cannot be written.
#pragma once

bool BuildSampleLists(const char* sourceFolder, const char* outRoot);
