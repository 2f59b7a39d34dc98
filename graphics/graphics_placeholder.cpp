// The drawing, block transfer and PIP windows build here.
