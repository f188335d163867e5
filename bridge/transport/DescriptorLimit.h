// The process's limit on open descriptors, which bounds the connections it
// can hold.
#pragma once

// Raises the soft limit to wanted, or to the hard limit when that is lower;
// never lowers it. Returns the soft limit in force afterwards.
int raiseDescriptorLimit(int wanted);
